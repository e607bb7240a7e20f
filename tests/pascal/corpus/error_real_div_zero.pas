program realdivzero;
var
  x, y: real;
begin
  x := 5;
  y := 2;
  writeln(x / y:0:2);
  y := y - 2;
  writeln(x / y:0:2);
end.
