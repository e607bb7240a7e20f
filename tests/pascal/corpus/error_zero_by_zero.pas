program zerobyzero;
var
  s, n: real;
  k: integer;
begin
  s := 0;
  n := 0;
  for k := 1 to 3 do
  begin
    s := s + k;
    n := n + 1;
  end;
  writeln('среднее ', s / n:0:2);
  s := 0;
  n := 0;
  writeln('среднее ', s / n:0:2);
end.
