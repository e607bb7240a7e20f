program badindex2;
const
  N = 3;
var
  a: array[1..N, 1..N] of integer;
  i, j: integer;
begin
  for i := 1 to N do
    for j := 1 to N do
      a[i, j] := i + j;
  for i := 1 to N do
    write(a[i, i + 1]:3);
  writeln;
end.
