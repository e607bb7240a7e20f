program wide;
var
  x, y: integer;
  r: real;
begin
  x := 2000000000;
  writeln(x + x);
  writeln(x * 3);
  y := (x + x) div 4;
  writeln(y);
  writeln(x * x);
  writeln(-x - x);
  r := x + x;
  writeln(r:0:0);
  writeln((x + x) mod 7);
  writeln(abs(-x - x));
  if x + x > x then
    writeln('больше');
end.
