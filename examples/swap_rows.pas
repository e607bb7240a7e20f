{ Заполнить массив 4×5 случайными числами от 1 до 10 и поменять
  местами первую и последнюю строки. }
program swaprows;
var
  i, j, t: integer;
  A: array[1..4, 1..5] of integer;
begin
  randomize;
  for i := 1 to 4 do
    for j := 1 to 5 do
      A[i, j] := random(10) + 1;
  for j := 1 to 5 do
  begin
    t := A[1, j];
    A[1, j] := A[4, j];
    A[4, j] := t;
  end;
  for i := 1 to 4 do
  begin
    for j := 1 to 5 do
      write(A[i, j]:3);
    writeln;
  end;
end.
