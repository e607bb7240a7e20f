{ Заполнить массив 3×5 случайными числами от 1 до 10 и найти сумму
  и среднее арифметическое каждой строки. }
program rowsum;
var
  i, j, s: integer;
  A: array[1..3, 1..5] of integer;
begin
  randomize;
  for i := 1 to 3 do
    for j := 1 to 5 do
      A[i, j] := random(10) + 1;
  for i := 1 to 3 do
  begin
    s := 0;
    for j := 1 to 5 do
    begin
      s := s + A[i, j];
      write(A[i, j]:3);
    end;
    writeln('  сумма ', s, ', среднее ', s / 5:0:1);
  end;
end.
