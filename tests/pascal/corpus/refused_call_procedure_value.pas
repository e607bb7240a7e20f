{ A procedure has no value to assign. }
procedure Nothing;
begin
end;

var
  x: integer;
begin
  x := Nothing;
end.
