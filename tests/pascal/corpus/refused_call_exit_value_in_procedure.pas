{ exit with a value is only for functions. }
procedure Early(n: integer);
begin
  if n > 0 then
    exit(n);
  writeln(n);
end;

begin
  Early(1);
end.
