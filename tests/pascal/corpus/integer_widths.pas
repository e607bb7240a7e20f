program intwidths;
var
  x: integer;
begin
  x := 42;
  writeln(x);
  writeln(x:1);
  writeln(x:5, '|');
  writeln(-x:5, '|');
  writeln(-x:2, '|');
  writeln(12345:3);
  writeln(0:4, 7:2, -1:3);
  x := 3;
  writeln(x:x, '|', x:x + 3, '|');
  writeln(2147483647, ' ', -2147483647 - 1);
  writeln('abc':6, '|', 'x':3, '|', 'long text':2, '|');
  writeln('a', 'b':0, 'c');
end.
