program readreals;
var
  a, b: real;
  k: integer;
begin
  readln(a, b);
  writeln(a + b:0:3);
  writeln(a * b);
  readln(a);
  writeln(a:8:2);
  readln(k, a);
  writeln(k, ' ', a:0:4);
end.
