{ Найти наибольший элемент каждого из двух массивов разной длины
  одной функцией с параметром — открытым массивом. }
program maxfunction;
var
  A: array[1..6] of integer = (4, -2, 9, 7, 9, 1);
  B: array[0..3] of integer = (-5, -8, -1, -3);

function MaxOf(const X: array of integer): integer;
var
  i, m: integer;
begin
  m := X[0];
  for i := 1 to high(X) do
    if X[i] > m then
      m := X[i];
  MaxOf := m;
end;

begin
  writeln('Наибольший в A: ', MaxOf(A));
  writeln('Наибольший в B: ', MaxOf(B));
end.
