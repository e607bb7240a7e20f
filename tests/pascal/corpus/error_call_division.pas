program ErrorCallDivision;
{ A division by zero in a function called from an expression. }
var
  i: integer;

function Share(total, parts: integer): integer;
begin
  Share := total div parts;
end;

begin
  for i := 3 downto 0 do
    writeln(12, ' / ', i, ' = ', Share(12, i));
end.
