program sqrtneg;
var
  x: real;
  i: integer;
begin
  for i := 2 downto -1 do
  begin
    x := sqrt(i);
    writeln(x:0:4);
  end;
end.
