{ Поменять местами столбцы с номерами p и q в массиве 3×6. }
program swapcols;
const
  p = 2;
  q = 5;
var
  i, j, t: integer;
  A: array[1..3, 1..6] of integer;
begin
  for i := 1 to 3 do
    for j := 1 to 6 do
      A[i, j] := 10 * i + j;
  for i := 1 to 3 do
  begin
    t := A[i, p];
    A[i, p] := A[i, q];
    A[i, q] := t;
  end;
  for i := 1 to 3 do
  begin
    for j := 1 to 6 do
      write(A[i, j]:4);
    writeln;
  end;
end.
