{ Сдвинуть элементы массива на одну позицию влево, первый элемент
  поставить на последнее место. }
program shift;
var
  i, t: integer;
  A: array[1..8] of integer = (1, 2, 3, 4, 5, 6, 7, 8);
begin
  t := A[1];
  for i := 1 to 7 do
    A[i] := A[i + 1];
  A[8] := t;
  for i := 1 to 8 do
    write(A[i]:3);
  writeln;
end.
