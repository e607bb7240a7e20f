{ A real given where the parameter is an integer. }
procedure Show(x: integer);
begin
  writeln(x);
end;

begin
  Show(2.5);
end.
