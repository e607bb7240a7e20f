program chrrange;
var
  c: char;
  i: integer;
begin
  i := 250;
  while true do
  begin
    c := chr(i);
    write(ord(c), ' ');
    i := i + 3;
  end;
end.
