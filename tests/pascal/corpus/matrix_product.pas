program product;
const
  a: array[1..2, 1..3] of integer = ((1, 2, 3), (4, 5, 6));
  b: array[1..3, 1..2] of integer = ((7, 8), (9, 10), (11, 12));
var
  c: array[1..2, 1..2] of integer;
  i, j, k: integer;
begin
  for i := 1 to 2 do
    for j := 1 to 2 do
    begin
      c[i, j] := 0;
      for k := 1 to 3 do
        c[i, j] := c[i, j] + a[i, k] * b[k, j];
    end;
  for i := 1 to 2 do
  begin
    for j := 1 to 2 do
      write(c[i, j]:5);
    writeln;
  end;
end.
