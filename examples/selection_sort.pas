{ Упорядочить массив по убыванию методом выбора: на каждое место
  ставить наибольший из оставшихся элементов. }
program selection;
var
  i, j, k, t: integer;
  A: array[1..6] of integer = (3, 8, 1, 9, 4, 6);
begin
  for i := 1 to 5 do
  begin
    k := i;
    for j := i + 1 to 6 do
      if A[j] > A[k] then
        k := j;
    t := A[i];
    A[i] := A[k];
    A[k] := t;
  end;
  for i := 1 to 6 do
    write(A[i]:3);
  writeln;
end.
