{ A const parameter cannot be changed. }
procedure Change(const x: integer);
begin
  x := 1;
end;

begin
  Change(2);
end.
