{ A procedure called with more arguments than it declares. }
procedure Show(x: integer);
begin
  writeln(x);
end;

begin
  Show(1, 2);
end.
