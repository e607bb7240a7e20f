program roundrange;
var
  x: real;
  k: integer;
begin
  x := 1.5;
  while true do
  begin
    k := round(x);
    writeln(k);
    x := x * 1000;
  end;
end.
