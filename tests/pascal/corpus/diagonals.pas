program diagonals;
const
  N = 5;
var
  a: array[1..N, 1..N] of integer;
  i, j, main, side, above: integer;
begin
  for i := 1 to N do
    for j := 1 to N do
      a[i, j] := i * j - j;
  main := 0;
  side := 0;
  for i := 1 to N do
  begin
    main := main + a[i, i];
    side := side + a[i, N - i + 1];
  end;
  above := 0;
  for i := 1 to N do
    for j := i + 1 to N do
      above := above + a[i, j];
  writeln('главная: ', main, ' побочная: ', side, ' выше главной: ', above);
end.
