{ A local variable named as a parameter. }
procedure Show(x: integer);
var
  x: integer;
begin
  writeln(x);
end;

begin
  Show(1);
end.
