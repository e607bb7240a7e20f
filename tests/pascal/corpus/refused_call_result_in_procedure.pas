{ Result exists only in a function. }
procedure Set1;
begin
  Result := 1;
end;

begin
  Set1;
end.
