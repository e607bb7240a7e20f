program acrosslines;
var
  a, b, c, d: integer;
begin
  readln(a, b, c);
  writeln(a + b + c);
  read(d);
  writeln(d);
  read(a);
  readln(b);
  writeln(a, ' ', b);
  readln(c);
  writeln(c);
end.
