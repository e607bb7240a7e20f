{ Заполнить матрицу 3×4 и вывести её процедурой дважды:
  до и после того, как каждый элемент увеличен вдвое. }
program printmatrix;
const
  N = 3;
  M = 4;
type
  TMatrix = array[1..N, 1..M] of integer;
var
  A: TMatrix;
  i, j: integer;

procedure Print(const X: TMatrix);
var
  i, j: integer;
begin
  for i := 1 to N do
  begin
    for j := 1 to M do
      write(X[i, j]:4);
    writeln;
  end;
end;

begin
  for i := 1 to N do
    for j := 1 to M do
      A[i, j] := i * 10 + j;
  Print(A);
  for i := 1 to N do
    for j := 1 to M do
      A[i, j] := A[i, j] * 2;
  writeln('Удвоенная:');
  Print(A);
end.
