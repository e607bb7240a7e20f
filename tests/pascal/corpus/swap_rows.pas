program swaprows;
var
  a: array[1..4, 1..3] of integer;
  i, j, t: integer;
begin
  for i := 1 to 4 do
    for j := 1 to 3 do
      a[i, j] := i * 10 + j;
  for j := 1 to 3 do
  begin
    t := a[1, j];
    a[1, j] := a[4, j];
    a[4, j] := t;
  end;
  for i := 1 to 4 do
  begin
    for j := 1 to 3 do
      write(a[i, j]:4);
    writeln;
  end;
end.
