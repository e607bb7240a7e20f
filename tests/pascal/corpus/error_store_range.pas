program storerange;
var
  x: integer;
  i: integer;
begin
  x := 1;
  for i := 1 to 40 do
  begin
    x := x * 2;
    writeln(i, ' ', x);
  end;
end.
