{ Найти первый элемент, равный x, с помощью цикла while;
  сообщить, если такого нет. }
program search;
const
  x = 12;
  A: array[1..8] of integer = (5, 3, 12, 8, 12, 1, 7, 4);
var
  i: integer;
begin
  i := 1;
  while (i <= 8) and (A[i] <> x) do
    i := i + 1;
  if i <= 8 then
    writeln('Число ', x, ' стоит на месте ', i)
  else
    writeln('Числа ', x, ' в массиве нет');
end.
