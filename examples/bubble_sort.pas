{ Упорядочить массив по возрастанию методом пузырька. }
program bubble;
var
  i, j, t: integer;
  A: array[1..7] of integer = (9, 4, 7, 1, 8, 2, 5);
begin
  for i := 1 to 6 do
    for j := 1 to 7 - i do
      if A[j] > A[j + 1] then
      begin
        t := A[j];
        A[j] := A[j + 1];
        A[j + 1] := t;
      end;
  for i := 1 to 7 do
    write(A[i]:3);
  writeln;
end.
