{ Переставить элементы массива в обратном порядке, меняя местами
  пары элементов процедурой с параметрами var. }
program swapprocedure;
var
  A: array[1..7] of integer = (1, 2, 3, 4, 5, 6, 7);
  i: integer;

procedure Swap(var x, y: integer);
var
  t: integer;
begin
  t := x;
  x := y;
  y := t;
end;

begin
  for i := 1 to 7 div 2 do
    Swap(A[i], A[8 - i]);
  for i := 1 to 7 do
    write(A[i]:3);
  writeln;
end.
