program shortcirc;
const
  N = 5;
var
  a: array[1..N] of integer = (4, 8, 15, 16, 23);
  i, x, zero: integer;
begin
  x := 42;
  i := 1;
  while (i <= N) and (a[i] <> x) do
    i := i + 1;
  writeln(i);
  zero := 0;
  if (zero <> 0) and (10 div zero > 1) then
    writeln('да')
  else
    writeln('нет');
  if (zero = 0) or (10 div zero > 1) then
    writeln('да');
  i := N + 1;
  if (i > N) or (a[i] = 0) then
    writeln('за границей не читаем');
end.
