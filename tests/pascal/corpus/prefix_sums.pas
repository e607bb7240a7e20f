program prefix;
const
  N = 8;
  a: array[1..N] of integer = (3, -1, 4, 1, -5, 9, 2, -6);
var
  p: array[0..N] of integer;
  i, best, l, r: integer;
begin
  p[0] := 0;
  for i := 1 to N do
    p[i] := p[i - 1] + a[i];
  for i := 0 to N do
    write(p[i]:4);
  writeln;
  best := p[1] - p[0];
  for l := 1 to N do
    for r := l to N do
      if p[r] - p[l - 1] > best then
        best := p[r] - p[l - 1];
  writeln('наибольшая сумма отрезка: ', best);
end.
