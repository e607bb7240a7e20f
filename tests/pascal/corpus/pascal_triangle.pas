program triangle;
const
  N = 10;
var
  t: array[0..N, 0..N] of longint;
  i, j: integer;
begin
  for i := 0 to N do
  begin
    t[i, 0] := 1;
    t[i, i] := 1;
    for j := 1 to i - 1 do
      t[i, j] := t[i - 1, j - 1] + t[i - 1, j];
  end;
  for i := 0 to N do
  begin
    write('':(N - i) * 2);
    for j := 0 to i do
      write(t[i, j]:4);
    writeln;
  end;
end.
