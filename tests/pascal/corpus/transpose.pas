program transpose;
const
  N = 4;
var
  a: array[1..N, 1..N] of integer;
  i, j, t: integer;
begin
  for i := 1 to N do
    for j := 1 to N do
      a[i, j] := (i - 1) * N + j;
  for i := 1 to N - 1 do
    for j := i + 1 to N do
    begin
      t := a[i, j];
      a[i, j] := a[j, i];
      a[j, i] := t;
    end;
  for i := 1 to N do
  begin
    for j := 1 to N do
      write(a[i, j]:3);
    writeln;
  end;
end.
