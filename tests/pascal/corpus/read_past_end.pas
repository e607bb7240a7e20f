program pastend;
var
  a, b: integer;
begin
  readln(a);
  writeln(a);
  readln(b);
  writeln(b);
end.
