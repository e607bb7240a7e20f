program modzero;
var
  n, d: integer;
begin
  n := 17;
  d := 5;
  while true do
  begin
    writeln(n mod d);
    d := d - 1;
  end;
end.
