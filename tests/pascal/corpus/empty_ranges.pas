program empty;
var
  i, n, s: integer;
begin
  n := 0;
  s := 0;
  i := 42;
  for i := 1 to n do
    s := s + 1;
  writeln(s, ' ', i);
  i := 7;
  for i := 5 downto 6 do
    s := s + 1;
  writeln(s, ' ', i);
  for i := 3 to 3 do
    s := s + 10;
  writeln(s, ' ', i);
  ;;
  if s > 0 then ;
  begin end;
  writeln('конец');
end.
