{ Ввести с клавиатуры 5 целых чисел, по одному в строке,
  и вывести их сумму и наименьшее из них. }
program readsum;
var
  i, s, m: integer;
  A: array[1..5] of integer;
begin
  for i := 1 to 5 do
  begin
    write('Введите число ', i, ': ');
    readln(A[i]);
  end;
  s := 0;
  m := A[1];
  for i := 1 to 5 do
  begin
    s := s + A[i];
    if A[i] < m then
      m := A[i];
  end;
  writeln('Сумма: ', s);
  writeln('Наименьшее: ', m);
end.
