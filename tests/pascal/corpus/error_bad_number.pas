program badnumber;
var
  a, b: integer;
begin
  readln(a);
  writeln('прочитано ', a);
  readln(b);
  writeln('прочитано ', b);
end.
