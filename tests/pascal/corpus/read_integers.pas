program readints;
var
  n, i, x, s, mx: integer;
begin
  readln(n);
  s := 0;
  mx := -1000000;
  for i := 1 to n do
  begin
    readln(x);
    s := s + x;
    if x > mx then mx := x;
  end;
  writeln('сумма ', s, ', максимум ', mx);
end.
