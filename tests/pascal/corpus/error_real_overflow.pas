program realoverflow;
var
  x: real;
  i: integer;
begin
  x := 1e300;
  for i := 1 to 5 do
  begin
    writeln(i, ' ', x);
    x := x * 1e5;
  end;
end.
