{ Транспонировать квадратный массив 4×4: строки станут столбцами. }
program transpose;
var
  i, j, t: integer;
  A: array[1..4, 1..4] of integer;
begin
  for i := 1 to 4 do
    for j := 1 to 4 do
      A[i, j] := 4 * (i - 1) + j;
  for i := 1 to 3 do
    for j := i + 1 to 4 do
    begin
      t := A[i, j];
      A[i, j] := A[j, i];
      A[j, i] := t;
    end;
  for i := 1 to 4 do
  begin
    for j := 1 to 4 do
      write(A[i, j]:3);
    writeln;
  end;
end.
