program fors;
var
  i, s: integer;
  c: char;
begin
  for i := 1 to 5 do
    write(i, ' ');
  writeln;
  writeln('после цикла i = ', i);
  for i := 10 downto 6 do
    write(i:3);
  writeln;
  writeln('после цикла i = ', i);
  for c := 'a' to 'e' do
    write(c);
  writeln;
  s := 0;
  for i := -3 to 3 do
    s := s + i * i;
  writeln(s);
  for i := 2 * 3 downto 2 + 2 do write(i); writeln;
end.
