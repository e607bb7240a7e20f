program realfmt;
var
  r: real;
begin
  r := 3.14159;
  writeln(r:8:2, '|');
  writeln(r:0:3, '|');
  writeln(r:0:0, '|');
  writeln(-r:8:4, '|');
  writeln(r:1:1, '|');
  writeln(2.675:0:2);
  writeln(0.125:0:2, ' ', 0.375:0:2, ' ', 1.005:0:2);
  writeln(2.5:0:0, ' ', 3.5:0:0, ' ', -0.5:0:0);
  r := 1 / 3;
  writeln(r:10:6, r:12);
  writeln(r:20);
  writeln(123456789.987:0:1);
  writeln(1e-5:0:3, ' ', -1e-5:0:3);
  writeln(100.0:6:1, 7:6);
end.
