program swapcols;
const
  N = 3;
  M = 5;
var
  A: array[1..N, 1..M] of integer;
  i, j, t, p, q: integer;
begin
  for i := 1 to N do
    for j := 1 to M do
      A[i, j] := (i * 7 + j * 3) mod 10 + 1;
  p := 2;
  q := 4;
  for i := 1 to N do
  begin
    t := A[i, p];
    A[i, p] := A[i, q];
    A[i, q] := t;
  end;
  for i := 1 to N do
  begin
    for j := 1 to M do
      write(A[i, j]:3);
    writeln;
  end;
end.
