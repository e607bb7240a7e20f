program biggest;
{ max comes from the math unit, which the program does not use. }
var
  a, b: integer;
begin
  a := 3;
  b := 5;
  writeln(max(a, b));
end.
