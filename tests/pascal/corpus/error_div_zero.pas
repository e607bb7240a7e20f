program divzero;
var
  a, b, i: integer;
begin
  a := 100;
  for i := 3 downto 0 do
  begin
    b := a div i;
    writeln(b);
  end;
end.
