{ A function called without its argument. }
function Twice(x: integer): integer;
begin
  Twice := 2 * x;
end;

var
  y: integer;
begin
  y := Twice;
  writeln(y);
end.
