program selection;
const
  N = 8;
var
  a: array[0..N - 1] of real = (2.5, -1, 3.25, 0, 10, 2.5, -7.5, 1);
  i, j, k: integer;
  t: real;
begin
  for i := 0 to N - 2 do
  begin
    k := i;
    for j := i + 1 to N - 1 do
      if a[j] > a[k] then
        k := j;
    t := a[i];
    a[i] := a[k];
    a[k] := t;
  end;
  for i := 0 to N - 1 do
    write(a[i]:6:2);
  writeln;
end.
