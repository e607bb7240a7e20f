program overflow;
var
  x: integer;
  i: integer;
begin
  x := 2000000000;
  writeln(x + x);
  for i := 1 to 3 do
    writeln(x * x * i);
  writeln(x * x * x);
end.
