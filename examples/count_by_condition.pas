{ Сколько в массиве положительных элементов и сколько чётных? }
program count;
const
  A: array[1..10] of integer = (5, -3, 8, 0, 12, -7, 6, 3, -1, 10);
var
  i, p, e: integer;
begin
  p := 0;
  e := 0;
  for i := 1 to 10 do
  begin
    if A[i] > 0 then
      p := p + 1;
    if A[i] mod 2 = 0 then
      e := e + 1;
  end;
  writeln('Положительных: ', p);
  writeln('Чётных: ', e);
end.
