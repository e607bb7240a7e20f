{ A subprogram called before it is declared. }
procedure First;
begin
  Second;
end;

procedure Second;
begin
  writeln(2);
end;

begin
  First;
end.
