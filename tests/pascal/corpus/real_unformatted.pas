program realplain;
var
  r: real;
  i: integer;
begin
  r := 2.5;
  writeln(r);
  writeln(-r);
  r := 0;
  writeln(r);
  writeln(0.1);
  writeln(2.5);
  writeln(1.0 / 3);
  writeln(10 / 4);
  writeln(sqrt(2));
  writeln(sqrt(16.0));
  r := 1 / 3;
  writeln(r);
  i := 7;
  writeln(i / 2);
  writeln(r * 3);
  writeln(1e10, ' ', 1.5e-7);
  writeln(123456.789);
  r := i;
  writeln(r + 0.5);
end.
