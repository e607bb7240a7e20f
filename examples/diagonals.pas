{ Заполнить массив 5×5 случайными числами от 1 до 9 и найти суммы
  элементов главной и побочной диагоналей. }
program diagonals;
const
  N = 5;
var
  i, j, s1, s2: integer;
  A: array[1..N, 1..N] of integer;
begin
  randomize;
  for i := 1 to N do
  begin
    for j := 1 to N do
    begin
      A[i, j] := random(9) + 1;
      write(A[i, j]:3);
    end;
    writeln;
  end;
  s1 := 0;
  s2 := 0;
  for i := 1 to N do
  begin
    s1 := s1 + A[i, i];
    s2 := s2 + A[i, N - i + 1];
  end;
  writeln('Главная диагональ: ', s1);
  writeln('Побочная диагональ: ', s2);
end.
