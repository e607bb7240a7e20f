program readchars;
var
  c1, c2, c3: char;
  n: integer;
begin
  read(c1, c2);
  readln(c3);
  writeln(c1, '|', c2, '|', c3, '|');
  read(n, c1);
  writeln(n, '[', c1, ']');
  readln;
  readln(c1);
  writeln(ord(c1));
end.
