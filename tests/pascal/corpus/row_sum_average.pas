program rowsum;
const
  N = 3;
  M = 5;
  a: array[1..N, 1..M] of integer = ((3, 7, 1, 9, 4),
                                     (10, 2, 8, 6, 5),
                                     (1, 1, 2, 3, 5));
var
  i, j, s: integer;
  avg: real;
begin
  for i := 1 to N do
  begin
    s := 0;
    for j := 1 to M do
      s := s + a[i, j];
    avg := s / M;
    writeln('Строка ', i, ': сумма ', s, ', среднее ', avg:0:2);
    writeln(avg);
  end;
end.
