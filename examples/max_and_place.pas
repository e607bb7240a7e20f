{ Найти наибольший элемент массива и его место (первое, если их несколько). }
program maxplace;
const
  A: array[1..8] of integer = (4, 11, 7, 15, 2, 15, 9, 3);
var
  i, k, m: integer;
begin
  m := A[1];
  k := 1;
  for i := 2 to 8 do
    if A[i] > m then
    begin
      m := A[i];
      k := i;
    end;
  writeln('Наибольший элемент ', m, ' стоит на месте ', k);
end.
